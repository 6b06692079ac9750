<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>Exports</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date/time is very different from the local computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>RegistrosPendentes</name>
    <message>
        <source>Registro não gravado (fila de pendentes cheia): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registro pendente recusado pelo banco: %1 - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registro não gravado (banco inacessível): %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation type="unfinished">Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation type="unfinished">The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished">Description</translation>
    </message>
</context>
<context>
    <name>zenta::EstacaoProducao</name>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting to start the process...</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Finalizando Processo</source>
        <translation>Finishing Process</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="vanished">Connection refused from %1: it is not the line&apos;s conveyor.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation type="vanished">Conveyor message of %1 bytes cut at %2.</translation>
    </message>
    <message>
        <source>Falha ao atualizar a grade: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem repetida sem resposta anterior: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraAplipack</name>
    <message>
        <source>Tempo de conexão esgotado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esteira %1 reconectada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem da esteira só com brancos ignorada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraTorfresma</name>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="unfinished">Connection refused from %1: it is not the line&apos;s conveyor.</translation>
    </message>
    <message>
        <source>Conexão anterior da esteira %1 fechada: substituída por %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esteira conectada: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esteira desconectada: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fila de mensagens da esteira cheia (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem recusada: %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resposta não enviada, a conexão da mensagem já foi fechada: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Última página</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Período:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProducaoAutomatizada</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Refresh Information</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP Error Table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan Automation</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::TThreadLeitura</name>
    <message>
        <source>A comunicação com o CLP (Asuan) não está disponível nesta estação.</source>
        <translation type="vanished">Communication with the PLC (Asuan) is not available at this station.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Available - Waiting for Aplipack Server Reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Available - Waiting for Reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Available - Waiting...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Running Process...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing Reply...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading Weight...</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Banco de dados disponível novamente; %n registro(s) pendente(s) gravado(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Índice da lista de balanças fora dos limites (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A balança padrão da estação não corresponde a uma porta serial da lista de balanças.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::VisualizadorRelatorio</name>
    <message>
        <source>Página %1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zenta::report</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impresso em</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
