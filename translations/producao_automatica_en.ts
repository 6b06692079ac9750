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
        <translation>Record not saved (pending queue full): %1</translation>
    </message>
    <message>
        <source>Registro pendente recusado pelo banco: %1 - %2</source>
        <translation>Pending record rejected by the database: %1 - %2</translation>
    </message>
    <message>
        <source>Registro não gravado (banco inacessível): %1</source>
        <translation>Record not saved (database unreachable): %1</translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Unknown device.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>Contact technical support!</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Warning! Scale not found! Check that the Scale is switched on and connected to the Workstation!!</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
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
        <translation>Failed to update the grid: %1</translation>
    </message>
    <message>
        <source>Mensagem repetida sem resposta anterior: %1</source>
        <translation>Repeated message with no previous reply: %1</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraAplipack</name>
    <message>
        <source>Tempo de conexão esgotado.</source>
        <translation>Connection timed out.</translation>
    </message>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n conveyor message discarded on stop.</numerusform>
            <numerusform>%n conveyor messages discarded on stop.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Message from conveyor %1 cut: %2 bytes discarded.</translation>
    </message>
    <message>
        <source>Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.</source>
        <translation>Connection to conveyor %1 lost; retrying every %2 s.</translation>
    </message>
    <message>
        <source>Esteira %1 reconectada.</source>
        <translation>Conveyor %1 reconnected.</translation>
    </message>
    <message>
        <source>Mensagem da esteira só com brancos ignorada.</source>
        <translation>Conveyor message containing only blanks ignored.</translation>
    </message>
    <message>
        <source>Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2</source>
        <translation>Message refused: Conveyor message queue full (%1): %2</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraTorfresma</name>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n conveyor message discarded on stop.</numerusform>
            <numerusform>%n conveyor messages discarded on stop.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation>Connection refused from %1: it is not the line&apos;s conveyor.</translation>
    </message>
    <message>
        <source>Conexão anterior da esteira %1 fechada: substituída por %2.</source>
        <translation>Previous conveyor connection %1 closed: replaced by %2.</translation>
    </message>
    <message>
        <source>Esteira conectada: %1.</source>
        <translation>Conveyor connected: %1.</translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Message from conveyor %1 cut: %2 bytes discarded.</translation>
    </message>
    <message>
        <source>Esteira desconectada: %1.</source>
        <translation>Conveyor disconnected: %1.</translation>
    </message>
    <message>
        <source>Fila de mensagens da esteira cheia (%1)</source>
        <translation>Conveyor message queue full (%1)</translation>
    </message>
    <message>
        <source>Mensagem recusada: %1: %2</source>
        <translation>Message refused: %1: %2</translation>
    </message>
    <message>
        <source>Resposta não enviada, a conexão da mensagem já foi fechada: %1</source>
        <translation>Reply not sent, the message&apos;s connection was already closed: %1</translation>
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
        <translation>&lt;Insert a Title&gt;</translation>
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
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pagination</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>Could not print the report on printer %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies List</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Page: %1</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>Could not print the report on printer %1.</translation>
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
    <message>
        <source>Painel do Turno (F9)</source>
        <translation>Shift Panel (F9)</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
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
        <translation>Error in the Generic Weighing Routine. Error:</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Database unreachable - retrying shortly...</translation>
    </message>
    <message numerus="yes">
        <source>Banco de dados disponível novamente; %n registro(s) pendente(s) gravado(s).</source>
        <translation>
            <numerusform>Database available again; %n pending record saved.</numerusform>
            <numerusform>Database available again; %n pending records saved.</numerusform>
        </translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>WARNING! No scales are configured. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>WARNING! Terminal has no serial port configured. Please check.</translation>
    </message>
    <message>
        <source>Índice da lista de balanças fora dos limites (%1)</source>
        <translation>Scale list index out of range (%1)</translation>
    </message>
    <message>
        <source>A balança padrão da estação não corresponde a uma porta serial da lista de balanças.</source>
        <translation>The station&apos;s default scale does not match a serial port in the scale list.</translation>
    </message>
    <message>
        <source>Caixa registrada sem etiqueta impressa (lote entrada %1): reimprimir a etiqueta</source>
        <translation>Box registered without a printed label (stock entry %1): reprint the label</translation>
    </message>
    <message>
        <source>caixa %1 (pré-etiqueta %2)</source>
        <translation>box %1 (pre-label %2)</translation>
    </message>
    <message>
        <source>e mais %1</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>Caixas registradas sem etiqueta impressa nas últimas 24 horas (%1): %2</source>
        <translation>Boxes registered without a printed label in the last 24 hours (%1): %2</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>Could not list the boxes without a printed label: </translation>
    </message>
</context>
<context>
    <name>zenta::VisualizadorRelatorio</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>zenta::report</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <source>Impresso em</source>
        <translation>Printed on</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>OrcamentoTempo</name>
    <message>
        <source>recepção</source>
        <translation>receipt</translation>
    </message>
    <message>
        <source>resolução</source>
        <translation>resolution</translation>
    </message>
    <message>
        <source>registro</source>
        <translation>registration</translation>
    </message>
    <message>
        <source>etiqueta</source>
        <translation>label</translation>
    </message>
    <message>
        <source>resposta</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>%1 / caixa · p95 %2</source>
        <translation>%1 / box · p95 %2</translation>
    </message>
    <message>
        <source> · takt %1 · folga %2 %</source>
        <translation> · takt %1 · slack %2 %</translation>
    </message>
    <message>
        <source> · mais lenta: %1</source>
        <translation> · slowest: %1</translation>
    </message>
    <message>
        <source>Tempo por caixa (últimas %1): mediana %2, p95 %3</source>
        <translation>Time per box (last %1): median %2, p95 %3</translation>
    </message>
    <message>
        <source>; takt %1</source>
        <translation>; takt %1</translation>
    </message>
</context>
<context>
    <name>Turnos</name>
    <message>
        <source>Dia inteiro</source>
        <translation>Whole day</translation>
    </message>
    <message>
        <source>Turno %1</source>
        <translation>Shift %1</translation>
    </message>
</context>
<context>
    <name>RelatorioTurno</name>
    <message>
        <source>Resumo</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Boxes registered</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Boxes refused</translation>
    </message>
    <message>
        <source>Amostras separadas</source>
        <translation>Samples set aside</translation>
    </message>
    <message>
        <source>Etiquetas com falha</source>
        <translation>Labels failed</translation>
    </message>
    <message>
        <source>Etiquetas não confirmadas</source>
        <translation>Labels not confirmed</translation>
    </message>
    <message>
        <source>Quedas do banco de dados</source>
        <translation>Database outages</translation>
    </message>
    <message>
        <source>Registradas</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>Recusadas</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>Caixas por hora</source>
        <translation>Boxes per hour</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Refusals by code</translation>
    </message>
    <message>
        <source>Nenhuma caixa recusada.</source>
        <translation>No box refused.</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Pesos (kg)</source>
        <translation>Weights (kg)</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>Peso total</source>
        <translation>Total weight</translation>
    </message>
    <message>
        <source>Menor / maior</source>
        <translation>Lowest / highest</translation>
    </message>
    <message>
        <source>Limites do item</source>
        <translation>Item limits</translation>
    </message>
    <message>
        <source>Peso padrão: caixas</source>
        <translation>Standard weight: boxes</translation>
    </message>
    <message>
        <source>Doação total</source>
        <translation>Total giveaway</translation>
    </message>
    <message>
        <source>Doação média</source>
        <translation>Average giveaway</translation>
    </message>
    <message>
        <source>Doação</source>
        <translation>Giveaway</translation>
    </message>
    <message>
        <source>Banco inacessível</source>
        <translation>Database unreachable</translation>
    </message>
    <message>
        <source>Outras falhas</source>
        <translation>Other faults</translation>
    </message>
    <message>
        <source>Peso das caixas registradas por produto</source>
        <translation>Weight of the registered boxes by product</translation>
    </message>
    <message>
        <source>Relatório do Turno</source>
        <translation>Shift Report</translation>
    </message>
    <message>
        <source>Linha:</source>
        <translation>Line:</translation>
    </message>
    <message>
        <source>Data de Produção:</source>
        <translation>Production date:</translation>
    </message>
    <message>
        <source>Turno:</source>
        <translation>Shift:</translation>
    </message>
    <message>
        <source>Impresso em</source>
        <translation>Printed on</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>zenta::TF_PainelTurno</name>
    <message>
        <source>Painel do Turno - %1</source>
        <translation>Shift Panel - %1</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>%1 · %2 · atualizado às %3</source>
        <translation>%1 · %2 · updated at %3</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Database unreachable - retrying shortly...</translation>
    </message>
</context>
</TS>
