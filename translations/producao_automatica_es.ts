<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Exports</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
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
        <translation type="unfinished">No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation type="unfinished">El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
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
        <translation type="unfinished">Descripción</translation>
    </message>
</context>
<context>
    <name>zenta::EstacaoProducao</name>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serie</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Finalizando Processo</source>
        <translation>Finalizando Proceso</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="vanished">Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation type="vanished">Mensaje de la cinta con %1 bytes cortado en %2.</translation>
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
        <translation type="unfinished">Conexión rechazada de %1: no es la cinta de la línea.</translation>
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
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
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
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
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
        <translation type="unfinished">Descripción</translation>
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
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualizar Información</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de Errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener Automatización Asuan</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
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
        <translation type="vanished">La comunicación con el PLC (Asuan) no está disponible en esta estación.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Disponible - Esperando Respuesta del Servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando Respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando Proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando Respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo Peso...</translation>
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
